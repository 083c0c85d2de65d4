"""Reads the records of an MSP file, and the answers of a set of known unknowns."""
import re
def read(path):
    recs=[]; cur=None
    for line in open(path, encoding='latin-1'):
        line=line.rstrip('\n')
        if not line.strip():
            if cur: recs.append(cur); cur=None
            continue
        if cur is None: cur={'peaks':[]}
        if ':' in line and not re.match(r'^[\d.]+[\s]', line):
            k,v=line.split(':',1); cur[k.strip()]=v.strip()
        else:
            for part in line.split(';'):
                t=part.split()
                if len(t)>=2: cur['peaks'].append((float(t[0]),float(t[1])))
    if cur: recs.append(cur)
    return recs
def answers(path):
    return dict(l.split('\t')[:2] for l in open(path).read().splitlines()[1:])
